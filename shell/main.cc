// The program's entry point.
#include <cstdio>
#include <cstring>

namespace {

constexpr char kUsage[] = "Use QzTools -compdata StructurePath DataPath NewDataPath ...\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strncmp(argv[1], "-h", 2) == 0 || std::strncmp(argv[1], "-H", 2) == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fputs("qztools: no database operation is available in this build yet\n", stderr);
  std::fputs(kUsage, stderr);
  return 2;
}
