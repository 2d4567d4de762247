// libFuzzer entry: fuzz::pack (fuzz_targets.h). Built and run by tools/fuzz.sh.
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pack(data, size);
    return 0;
}
