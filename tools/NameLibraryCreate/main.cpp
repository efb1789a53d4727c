// Command-line front of the bot-name library writer; the work is in NameLibraryCreate.cpp so the
// tests run the same code in-process.
#include <iostream>
#include <string>
#include <vector>

#include "tools/NameLibraryCreate/NameLibraryCreate.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::NameLibraryCreate::Main(args, std::cout, std::cerr);
}
