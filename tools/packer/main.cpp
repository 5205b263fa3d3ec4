// krel-pack: builds bundles, file lists and manifests from a folder of sources and a build description.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/packer/lib/BundlePacker.h"

namespace {

// Takes the stream so that requested help goes to stdout and the reminder after a bad command line
// goes to stderr.
void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: krel-pack --sources DIR --description FILE --output DIR\n"
                 "  Builds the bundles FILE describes from DIR into DIR/server/<platform> and\n"
                 "  DIR/packaged/<platform> (see tools/packer/lib/PackDescription.h).\n");
}

}  // namespace

// Exit codes: 0 for a finished pack or for help, 2 for a command line that cannot be used, 1 when
// reading the description or packing throws.
int main(int argc, char** argv) {
    std::string sources, description, output;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and moves i past it: with "--sources src" at i = 1 it stores
        // argv[2] and leaves i at 2, so the loop goes on at 3. As the last argument, an option has
        // no value and this returns false.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "krel-pack: %s needs a value\n", arg.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--sources") {
            if (!value(sources)) return 2;
        } else if (arg == "--description") {
            if (!value(description)) return 2;
        } else if (arg == "--output") {
            if (!value(output)) return 2;
        } else {
            std::fprintf(stderr, "krel-pack: unknown option %s\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    // An empty value counts the same as a missing option.
    if (sources.empty() || description.empty() || output.empty()) {
        Usage(stderr);
        return 2;
    }
    try {
        krel::packer::BundlePacker packer(krel::packer::PackDescription::ParseFile(description), sources, output);
        auto result = packer.Pack();
        std::printf("krel-pack: %zu files in %s\n", result.files.size(), result.serverDir.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "krel-pack: %s\n", e.what());
        return 1;
    }
}
