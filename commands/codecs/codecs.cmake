# The two compression methods of the BLOBs (paths relative to commands/).
list(APPEND COMMANDS_SOURCES
  codecs/lz3a_codec.cc
  codecs/lzss_codec.cc
  codecs/lzss_huffman.cc)
list(APPEND COMMANDS_TESTS
  codecs/lz3a_codec_test.cc
  codecs/lzss_codec_test.cc)
