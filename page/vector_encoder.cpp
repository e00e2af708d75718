// The self-test's texts for the page, encoded by the native build of the
// in-memory core: the page checks its module against another build of the
// same codec without waiting for the command line, which carries the page.
//   tarvinel_page_vectors METHOD WIDTH NAME INPUT   (the text on stdout)
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <tarvinel/core.hpp>

namespace {

std::string readWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

tarvinel::EncodeOptions optionsFrom(const std::string& method, const std::string& width, const std::string& name) {
    tarvinel::EncodeOptions options;
    options.method = method == "1.2" ? tarvinel::Method::V12 : tarvinel::Method::V20;
    if (width != "0") options.width = std::stoi(width);
    options.name = name;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: tarvinel_page_vectors METHOD WIDTH NAME INPUT\n";
        return 2;
    }
    try {
        const std::string input = readWhole(argv[4]);
        tarvinel::MemoryOutput text;
        tarvinel::encode(tarvinel::MemoryInput(input, argv[3]), text, optionsFrom(argv[1], argv[2], argv[3]));
        std::cout.write(text.bytes().data(), static_cast<std::streamsize>(text.bytes().size()));
        std::cout.flush();
        return std::cout ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "tarvinel_page_vectors: " << error.what() << '\n';
        return 1;
    }
}
