// Writes the editor's APIC resources as <name>.apic into the folder given as argument.

#include "resources/pictures/Generator.h"

#include <cstdio>
#include <fstream>
#include <string>

// Exit codes tell the failures apart: 2 for a wrong argument count, 1 for a file that could not be
// written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    for (const resources::pictures::GeneratedResource& r :
         resources::pictures::generate_pictures()) {
        const std::string path = std::string(argv[1]) + "/" + r.name + ".apic";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(r.bytes.data()),
                   static_cast<std::streamsize>(r.bytes.size()));
        // A failed open also ends up here, since writing to an unopened stream leaves it failed.
        // The run stops at the first failure, and files already written stay in the folder.
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
