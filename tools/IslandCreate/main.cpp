// IslandCreate: writes the island into a content folder. Run once after changing the
// generator, and commit what it wrote; the tools test checks the committed island is current.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/IslandCreate/IslandCreate.h"

namespace {

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: IslandCreate --content DIR [options]\n"
                 "Generates the island (terrain, settlements, markers, picture) from a seed and\n"
                 "writes it into the content folder DIR; the same seed gives the same bytes.\n"
                 "  --content DIR     content folder to write (its scenes/MainScene*.json are patched)\n"
                 "  --seed N          generator seed (default 20261229)\n"
                 "  --samples N       terrain samples per side, 65-4097 (default 1025)\n"
                 "  --picture N       picture side in pixels, 64-4096 (default 1024)\n"
                 "  --no-scenes       leave the match scenes alone\n"
                 "  --help            this text\n");
}

// Accepts only text that is a whole decimal number: "12" passes, "12x" stops at the x and fails.
// `out` may be overwritten even when the result is false.
bool ParseNumber(const char* text, unsigned long long* out) {
    // `text` is null when the option is the last argument. An empty string must be refused here
    // too, because strtoull would stop at its end at once and it would pass as 0.
    if (!text || !*text) return false;
    char* end = nullptr;
    *out = std::strtoull(text, &end, 10);
    // strtoull accepts a minus sign and wraps the value round, so "-1" has to be turned down by
    // its first character.
    return end && *end == '\0' && text[0] != '-';
}

}  // namespace

int main(int argc, char** argv) {
    tools::IslandOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--content" && value) {
            options.contentDir = value;
            ++i;
        } else if (arg == "--seed" && ParseNumber(value, &n)) {
            options.seed = n;
            // Steps over the value, which would otherwise be read as the next option.
            ++i;
        } else if (arg == "--samples" && ParseNumber(value, &n) && n <= 100000) {
            options.samples = static_cast<int>(n);
            ++i;
        } else if (arg == "--picture" && ParseNumber(value, &n) && n <= 100000) {
            options.picturePixels = static_cast<int>(n);
            ++i;
        } else if (arg == "--no-scenes") {
            options.patchScenes = false;
        } else {
            std::fprintf(stderr, "IslandCreate: bad or incomplete option \"%s\"\n", arg.c_str());
            Usage(stderr);
            // Exit code 2 means a bad command line, 1 a failed run.
            return 2;
        }
    }
    if (options.contentDir.empty()) {
        std::fprintf(stderr, "IslandCreate: --content DIR is required\n");
        Usage(stderr);
        return 2;
    }
    tools::IslandCreate generator(options);
    std::string error;
    if (!generator.Run(&error)) {
        std::fprintf(stderr, "IslandCreate: %s\n", error.c_str());
        return 1;
    }
    // The summary and file list are read only after Run has succeeded.
    std::printf("%s; %zu files written to %s\n", generator.Summary().c_str(), generator.Files().size(),
                options.contentDir.c_str());
    return 0;
}
