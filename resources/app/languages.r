# The tables of the international text layer: the script of each language,
# and the case tables.
#
# Numbers are written big-endian, the byte order of this file format; the
# resource layer turns these types around for the readers on a little-endian
# machine.  The conversion tables of the code pages themselves are not here:
# the Western ones are built into the program, the others come from converter
# files in the "Language Support" folder of "Qz Extensions".

# 'XDLC' 128: the script code of each language.  A 16-bit entry count, then
# 22 bytes per entry: the Windows language id (32 bits), the script code (16
# bits; -1 for none) and 16 bytes kept at zero.  Script codes: 0 Roman, 1
# Japanese, 2 traditional Chinese, 3 Korean, 4 Arabic, 5 Hebrew, 6 Greek, 7
# Cyrillic, 21 Thai, 25 simplified Chinese, 29 Central European.
resource 'XDLC' 128 "Language scripts" purgeable {
  int16 48
  int32 1027  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Catalan
  int32 1030  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Danish
  int32 1031  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # German
  int32 1033  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # English (United States)
  int32 1034  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Spanish (traditional sort)
  int32 1035  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Finnish
  int32 1036  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # French
  int32 1039  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Icelandic
  int32 1040  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Italian
  int32 1043  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Dutch
  int32 1044  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Norwegian
  int32 1046  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Portuguese (Brazil)
  int32 1048  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Romanian
  int32 1050  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Croatian
  int32 1053  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Swedish
  int32 1055  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Turkish
  int32 1060  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Slovenian
  int32 2055  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # German (Switzerland)
  int32 2057  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # English (United Kingdom)
  int32 2058  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Spanish (Mexico)
  int32 2060  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # French (Belgium)
  int32 2067  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Dutch (Belgium)
  int32 2070  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Portuguese (Portugal)
  int32 3079  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # German (Austria)
  int32 3081  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # English (Australia)
  int32 3082  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Spanish (modern sort)
  int32 3084  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # French (Canada)
  int32 4105  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # English (Canada)
  int32 4108  int16 0  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # French (Switzerland)
  int32 1041  int16 1  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Japanese
  int32 1028  int16 2  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Chinese (Taiwan)
  int32 3076  int16 2  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Chinese (Hong Kong)
  int32 1042  int16 3  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Korean
  int32 1025  int16 4  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Arabic
  int32 1037  int16 5  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Hebrew
  int32 1032  int16 6  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Greek
  int32 1026  int16 7  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Bulgarian
  int32 1049  int16 7  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Russian
  int32 1058  int16 7  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Ukrainian
  int32 1054  int16 21  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Thai
  int32 2052  int16 25  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Chinese (PRC)
  int32 1029  int16 29  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Czech
  int32 1038  int16 29  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Hungarian
  int32 1045  int16 29  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Polish
  int32 1051  int16 29  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Slovak
  int32 1061  int16 29  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Estonian
  int32 1062  int16 29  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Latvian
  int32 1063  int16 29  hex "0000 0000 0000 0000 0000 0000 0000 0000"  # Lithuanian
}

# The case tables, shared by every language (id 0: a language without a
# table of its own uses these).  A 16-bit range count, then ranges in
# ascending order: the first unit, the last unit (UTF-16) and one replacement
# per unit of the range.  Units outside every range stay as they are.  The
# variants 'uprn'/'upra' and 'lwrn'/'lwra' map alike here: accents are kept.

# Small letters to capitals: a-z, the accented letters of Latin-1, and
# the letters of the Western code page beyond it (y diaeresis, oe, s and z caron).
resource 'uprn' 0 "Upper case" purgeable {
  int16 7
  int16 0x0061  int16 0x007A
    int16 0x0041 int16 0x0042 int16 0x0043 int16 0x0044 int16 0x0045 int16 0x0046
    int16 0x0047 int16 0x0048 int16 0x0049 int16 0x004A int16 0x004B int16 0x004C
    int16 0x004D int16 0x004E int16 0x004F int16 0x0050 int16 0x0051 int16 0x0052
    int16 0x0053 int16 0x0054 int16 0x0055 int16 0x0056 int16 0x0057 int16 0x0058
    int16 0x0059 int16 0x005A
  int16 0x00E0  int16 0x00F6
    int16 0x00C0 int16 0x00C1 int16 0x00C2 int16 0x00C3 int16 0x00C4 int16 0x00C5
    int16 0x00C6 int16 0x00C7 int16 0x00C8 int16 0x00C9 int16 0x00CA int16 0x00CB
    int16 0x00CC int16 0x00CD int16 0x00CE int16 0x00CF int16 0x00D0 int16 0x00D1
    int16 0x00D2 int16 0x00D3 int16 0x00D4 int16 0x00D5 int16 0x00D6
  int16 0x00F8  int16 0x00FE
    int16 0x00D8 int16 0x00D9 int16 0x00DA int16 0x00DB int16 0x00DC int16 0x00DD
    int16 0x00DE
  int16 0x00FF  int16 0x00FF
    int16 0x0178
  int16 0x0153  int16 0x0153
    int16 0x0152
  int16 0x0161  int16 0x0161
    int16 0x0160
  int16 0x017E  int16 0x017E
    int16 0x017D
}

# The same mapping for the second variant.
resource 'upra' 0 "Upper case (variant)" purgeable {
  int16 7
  int16 0x0061  int16 0x007A
    int16 0x0041 int16 0x0042 int16 0x0043 int16 0x0044 int16 0x0045 int16 0x0046
    int16 0x0047 int16 0x0048 int16 0x0049 int16 0x004A int16 0x004B int16 0x004C
    int16 0x004D int16 0x004E int16 0x004F int16 0x0050 int16 0x0051 int16 0x0052
    int16 0x0053 int16 0x0054 int16 0x0055 int16 0x0056 int16 0x0057 int16 0x0058
    int16 0x0059 int16 0x005A
  int16 0x00E0  int16 0x00F6
    int16 0x00C0 int16 0x00C1 int16 0x00C2 int16 0x00C3 int16 0x00C4 int16 0x00C5
    int16 0x00C6 int16 0x00C7 int16 0x00C8 int16 0x00C9 int16 0x00CA int16 0x00CB
    int16 0x00CC int16 0x00CD int16 0x00CE int16 0x00CF int16 0x00D0 int16 0x00D1
    int16 0x00D2 int16 0x00D3 int16 0x00D4 int16 0x00D5 int16 0x00D6
  int16 0x00F8  int16 0x00FE
    int16 0x00D8 int16 0x00D9 int16 0x00DA int16 0x00DB int16 0x00DC int16 0x00DD
    int16 0x00DE
  int16 0x00FF  int16 0x00FF
    int16 0x0178
  int16 0x0153  int16 0x0153
    int16 0x0152
  int16 0x0161  int16 0x0161
    int16 0x0160
  int16 0x017E  int16 0x017E
    int16 0x017D
}

# Capitals to small letters, the reverse of 'uprn'.
resource 'lwrn' 0 "Lower case" purgeable {
  int16 7
  int16 0x0041  int16 0x005A
    int16 0x0061 int16 0x0062 int16 0x0063 int16 0x0064 int16 0x0065 int16 0x0066
    int16 0x0067 int16 0x0068 int16 0x0069 int16 0x006A int16 0x006B int16 0x006C
    int16 0x006D int16 0x006E int16 0x006F int16 0x0070 int16 0x0071 int16 0x0072
    int16 0x0073 int16 0x0074 int16 0x0075 int16 0x0076 int16 0x0077 int16 0x0078
    int16 0x0079 int16 0x007A
  int16 0x00C0  int16 0x00D6
    int16 0x00E0 int16 0x00E1 int16 0x00E2 int16 0x00E3 int16 0x00E4 int16 0x00E5
    int16 0x00E6 int16 0x00E7 int16 0x00E8 int16 0x00E9 int16 0x00EA int16 0x00EB
    int16 0x00EC int16 0x00ED int16 0x00EE int16 0x00EF int16 0x00F0 int16 0x00F1
    int16 0x00F2 int16 0x00F3 int16 0x00F4 int16 0x00F5 int16 0x00F6
  int16 0x00D8  int16 0x00DE
    int16 0x00F8 int16 0x00F9 int16 0x00FA int16 0x00FB int16 0x00FC int16 0x00FD
    int16 0x00FE
  int16 0x0152  int16 0x0152
    int16 0x0153
  int16 0x0160  int16 0x0160
    int16 0x0161
  int16 0x0178  int16 0x0178
    int16 0x00FF
  int16 0x017D  int16 0x017D
    int16 0x017E
}

# The same mapping for the second variant.
resource 'lwra' 0 "Lower case (variant)" purgeable {
  int16 7
  int16 0x0041  int16 0x005A
    int16 0x0061 int16 0x0062 int16 0x0063 int16 0x0064 int16 0x0065 int16 0x0066
    int16 0x0067 int16 0x0068 int16 0x0069 int16 0x006A int16 0x006B int16 0x006C
    int16 0x006D int16 0x006E int16 0x006F int16 0x0070 int16 0x0071 int16 0x0072
    int16 0x0073 int16 0x0074 int16 0x0075 int16 0x0076 int16 0x0077 int16 0x0078
    int16 0x0079 int16 0x007A
  int16 0x00C0  int16 0x00D6
    int16 0x00E0 int16 0x00E1 int16 0x00E2 int16 0x00E3 int16 0x00E4 int16 0x00E5
    int16 0x00E6 int16 0x00E7 int16 0x00E8 int16 0x00E9 int16 0x00EA int16 0x00EB
    int16 0x00EC int16 0x00ED int16 0x00EE int16 0x00EF int16 0x00F0 int16 0x00F1
    int16 0x00F2 int16 0x00F3 int16 0x00F4 int16 0x00F5 int16 0x00F6
  int16 0x00D8  int16 0x00DE
    int16 0x00F8 int16 0x00F9 int16 0x00FA int16 0x00FB int16 0x00FC int16 0x00FD
    int16 0x00FE
  int16 0x0152  int16 0x0152
    int16 0x0153
  int16 0x0160  int16 0x0160
    int16 0x0161
  int16 0x0178  int16 0x0178
    int16 0x00FF
  int16 0x017D  int16 0x017D
    int16 0x017E
}

# 'uset' 0 to 3: tables the international layer loads and keeps for other
# readers.  Nothing in this program reads them; each is an empty table (a
# 16-bit count of 0).
resource 'uset' 0 purgeable { int16 0 }
resource 'uset' 1 purgeable { int16 0 }
resource 'uset' 2 purgeable { int16 0 }
resource 'uset' 3 purgeable { int16 0 }
