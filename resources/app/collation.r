# The built-in collation pair of text comparisons, used when a structure
# carries no pair of its own.
#
# 'CLPR' 128: 512 bytes.  Bytes 0-255 are the equivalence map: each Mac Roman
# byte to the byte it compares as (letters to their capital without accent,
# so case and accents are ignored).  Bytes 256-511 are the order weights of
# every byte: ranked by the byte's equivalent first, the plain capital before
# its small and accented forms, then by byte value.  '@' ranks after the
# letters, so that where it is an ordinary character (the search wildcard
# limited to the ends of a pattern) a word sorts before the same stem with '@'.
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
  hex "4141 4345 4E4F 5541 4141 4141 4143 4545"
  hex "4545 4949 4949 4E4F 4F4F 4F4F 5555 5555"
  hex "A0A1 A2A3 A4A5 A6A7 A8A9 AAAB ACAD AEAF"
  hex "B0B1 B2B3 B4B5 B6B7 B8B9 BABB BCBD AEAF"
  hex "C0C1 C2C3 C4C5 C6C7 C8C9 CA41 414F CECE"
  hex "D0D1 D2D3 D4D5 D6D7 5959 DADB DCDD DEDF"
  hex "E0E1 E2E3 E441 4541 4545 4949 4949 4F4F"
  hex "F04F 5555 5549 F6F7 F8F9 FAFB FCFD FEFF"
  hex "0001 0203 0405 0607 0809 0A0B 0C0D 0E0F"
  hex "1011 1213 1415 1617 1819 1A1B 1C1D 1E1F"
  hex "2021 2223 2425 2627 2829 2A2B 2C2D 2E2F"
  hex "3031 3233 3435 3637 3839 3A3B 3C3D 3E3F"
  hex "A940 4E50 5456 6062 6466 7173 7577 797D"
  hex "898B 8D8F 9193 9D9F A1A3 A7AA ABAC ADAE"
  hex "AF41 4F51 5557 6163 6567 7274 7678 7A7E"
  hex "8A8C 8E90 9294 9EA0 A2A4 A8B0 B1B2 B3B4"
  hex "4243 5258 7B7F 9544 4546 4748 4953 595A"
  hex "5B5C 6869 6A6B 7C80 8182 8384 9697 9899"
  hex "B5B6 B7B8 B9BA BBBC BDBE BFC0 C1C2 C3C5"
  hex "C7C8 C9CA CBCC CDCE CFD0 D1D2 D3D4 C4C6"
  hex "D5D6 D7D8 D9DA DBDC DDDE DF4A 4B85 E0E1"
  hex "E2E3 E4E5 E6E7 E8E9 A5A6 EAEB ECED EEEF"
  hex "F0F1 F2F3 F44C 5D4D 5E5F 6C6D 6E6F 8687"
  hex "F588 9A9B 9C70 F6F7 F8F9 FAFB FCFD FEFF"
}
