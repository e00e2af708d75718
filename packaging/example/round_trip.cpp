// Encodes a buffer in memory with its checksum line, decodes the text back
// and says whether the bytes came back the same: the codec's public API as a
// program outside the tree reaches it. Exit 0 only when they did.
#include <tarvinel/codec.hpp>

#include <iostream>
#include <string>

int main() {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(i * 7 % 256);

    tarvinel::EncodeOptions options;
    options.name = "example.bin";
    options.checksum = true;
    tarvinel::MemoryOutput text;
    tarvinel::MemoryOutput decoded;
    try {
        tarvinel::encode(tarvinel::MemoryInput(bytes), text, options);
        const tarvinel::DecodeResult result =
            tarvinel::decode(tarvinel::MemoryInput(text.bytes()), decoded, tarvinel::DecodeOptions{});
        if (result.checksum != tarvinel::ChecksumStatus::Ok) {
            std::cerr << "round_trip: the checksum line does not match\n";
            return 1;
        }
    } catch (const tarvinel::Error& error) {
        std::cerr << "round_trip: " << error.what() << '\n';
        return 1;
    }
    if (decoded.bytes() != bytes) {
        std::cerr << "round_trip: the decoded bytes differ\n";
        return 1;
    }
    std::cout << tarvinel::visibleText(text.bytes().substr(0, text.bytes().find('\r'))) << '\n';
    return 0;
}
