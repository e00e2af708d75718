#include "part_texts.hpp"

#include <tarvinel/core.hpp>

namespace tarvinel::test {

std::vector<std::string> partTexts(const std::string& bytes, const std::string& name, std::int64_t most) {
    EncodeOptions options;
    options.name = name;
    const MemoryInput input(bytes, name);
    // Parts are planned once over the whole input; each is then encoded on its own into memory,
    // numbered from 1 up to plan.count.
    const PartPlan plan = planParts(input, options, most);
    std::vector<std::string> texts;
    for (std::int64_t number = 1; number <= plan.count; ++number) {
        // Each part starts from the shared options and sets only its part and its name.
        EncodeOptions part = options;
        part.part = plan.part(number);
        part.name = partName(name, number, plan.count);
        MemoryOutput output;
        encode(input, output, part);
        texts.push_back(output.bytes());
    }
    return texts;
}

}  // namespace tarvinel::test
