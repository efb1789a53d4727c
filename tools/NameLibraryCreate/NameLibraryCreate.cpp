// Command-line front of the bot-name library writer; the work is in NameLibraryCreate.h so the
// tests run the same code in-process.
#include "tools/NameLibraryCreate/NameLibraryCreate.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::NameLibraryCreate::Main(args, std::cout, std::cerr);
}
