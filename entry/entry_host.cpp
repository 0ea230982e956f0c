// Entry of the host build's engine executable: runs a program library in the current folder just as
// orvek.exe does, for fast native runs under sanitizers.
#include <string>

#include "core/boot.h"

int main(int argc, char** argv) {
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    return OVI_Main(nullptr, command_line.c_str());
}
