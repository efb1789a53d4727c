// LegacyContent: writes the legacy content overlay (content/legacy/) from the base content.
// Run after changing the island or a shadowed base file, and commit what it wrote; the tools
// test checks the committed overlay is current.
#include <cstdio>
#include <string>

#include "tools/LegacyContent/LegacyContent.h"

int main(int argc, char** argv) {
    tools::LegacyContentOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help" || arg == "-h") {
            std::printf(
                "usage: LegacyContent --content DIR [--out DIR]\n"
                "Writes the legacy overlay from the base content folder DIR into DIR/legacy\n"
                "(or the --out folder).\n");
            return 0;
        } else if (arg == "--content" && value) {
            options.contentDir = value;
            ++i;
        } else if (arg == "--out" && value) {
            options.outDir = value;
            ++i;
        } else {
            std::fprintf(stderr, "LegacyContent: unknown or incomplete option %s (see --help)\n",
                         arg.c_str());
            return 2;
        }
    }
    if (options.contentDir.empty()) {
        std::fprintf(stderr, "LegacyContent: --content DIR is required\n");
        return 2;
    }
    tools::LegacyContent generator(options);
    std::string error;
    if (!generator.Run(&error)) {
        std::fprintf(stderr, "LegacyContent: %s\n", error.c_str());
        return 1;
    }
    std::printf("LegacyContent: wrote %zu files\n", generator.Files().size());
    return 0;
}
