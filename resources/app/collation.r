# The built-in collation pair of text comparisons, used when a structure
# carries no pair of its own.
#
# 'CLPR' 128: 512 bytes.  Bytes 0-255 are the equivalence map: each Mac Roman
# byte to the byte it compares as (small letters to their capital, the
# accent kept, so case is ignored and accents count).  Bytes 256-511 are the
# order weights of every byte, ranked as the script comparison ranks the
# characters (the international layer's weights): the letters in alphabetical
# order, each accented letter right after its base letter ("a" < "à" < "b"),
# a capital before its small form; the punctuation beyond ASCII before the
# digits.  So a search (which matches through this pair) and the order of an
# index without a structure pair (the script comparison) agree on every two
# texts.  The one exception is '@', which ranks after the letters, so that
# where it is an ordinary character (the search wildcard limited to the ends
# of a pattern) a word sorts before the same stem with '@'.
# Comparisons weigh the equivalents first and break ties between equal
# equivalents with the weights of the bytes themselves.
resource 'CLPR' 128 "Collation pair" purgeable {
  hex "0001 0203 0405 0607 0809 0A0B 0C0D 0E0F"
  hex "1011 1213 1415 1617 1819 1A1B 1C1D 1E1F"
  hex "2021 2223 2425 2627 2829 2A2B 2C2D 2E2F"
  hex "3031 3233 3435 3637 3839 3A3B 3C3D 3E3F"
  hex "4041 4243 4445 4647 4849 4A4B 4C4D 4E4F"
  hex "5051 5253 5455 5657 5859 5A5B 5C5D 5E5F"
  hex "6041 4243 4445 4647 4849 4A4B 4C4D 4E4F"
  hex "5051 5253 5455 5657 5859 5A7B 7C7D 7E7F"
  hex "8081 8283 8485 86E7 CBE5 80CC 8182 83E9"
  hex "E6E8 EAED EBEC 84EE F1EF 85CD F2F4 F386"
  hex "A0A1 A2A3 A4A5 A6A7 A8A9 AAAB ACAD AEAF"
  hex "B0B1 B2B3 B4B5 B6B7 B8B9 BABB BCBD AEAF"
  hex "C0C1 C2C3 C4C5 C6C7 C8C9 CACB CCCD CECE"
  hex "D0D1 D2D3 D4D5 D6D7 D9D9 DADB DCDD DEDF"
  hex "E0E1 E2E3 E4E5 E6E7 E8E9 EAEB ECED EEEF"
  hex "F0F1 F2F3 F4F5 F6F7 F8F9 FAFB FCFD FEFF"
  hex "0001 0203 0405 0607 0809 0A0B 0C0D 0E0F"
  hex "1011 1213 1415 1617 1819 1A1B 1C1D 1E1F"
  hex "2021 2223 2425 2627 2829 2A2B 2C2D 2E2F"
  hex "5758 595A 5B5C 5D5E 5F60 6162 6364 6566"
  hex "DC67 7779 7D7F 898E 9092 9D9F A1A3 A5A9"
  hex "B9BB BDBF C2C4 CED0 D2D4 D8DD DEDF E0E1"
  hex "E268 787A 7E80 8A8F 9193 9EA0 A2A4 A6AA"
  hex "BABC BEC0 C3C5 CFD1 D3D5 D9E3 E4E5 E6E7"
  hex "716F 7B81 A7B1 CC6A 6C6E 7274 707C 8284"
  hex "8688 9597 999B A8AC AEB0 B2B4 C7C9 CBCD"
  hex "3CF5 EAEB ED3B F9C1 F3EF 55F7 EE4A 75B5"
  hex "49F6 4B4C ECF8 4D4E 4FDA 50F0 FCDB 76B6"
  hex "FEE9 F248 8D51 52F1 FD3A E86B 73B3 B7B8"
  hex "3031 3536 3233 FF53 D7D6 3F54 3839 8B8C"
  hex "3DFA 3437 3E6D 8569 8783 9498 9A96 ABAF"
  hex "56AD C6CA C89C 4041 F442 4344 FB45 4647"
}
