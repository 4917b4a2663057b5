// Fuzzes the key file loader, and checks that a key it accepts is written by
// keyFileText as a text that loads to the same key.
#include "core/crypto/key_file.h"
#include "fuzz_support.h"

using namespace formsmith;

namespace {

bool sameKey(const crypto::KeyMaterial& a, const crypto::KeyMaterial& b) {
    if (a.size != b.size || a.checkWord != b.checkWord) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        if (a.privateKey.w[i] != b.privateKey.w[i]) return false;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(crypto::wordCount(a.size)); ++i) {
        if (a.publicKey.w[i] != b.publicKey.w[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::asText(data, size));
    const crypto::KeyLoadResult loaded = crypto::loadKeyText(text, "fuzz.fsk");
    if (loaded.ok != loaded.message.empty()) fuzz::mismatch("ok and message disagree", loaded.message);
    if (!loaded.ok) return 0;
    (void)crypto::defaultKeyFileName(loaded.key);
    const std::string written = crypto::keyFileText(loaded.key);
    const crypto::KeyLoadResult again = crypto::loadKeyText(written, "fuzz.fsk");
    if (!again.ok) fuzz::mismatch("written key file does not load", again.message + "\n" + written);
    if (!sameKey(loaded.key, again.key)) fuzz::mismatch("key changed through keyFileText", written);
    return 0;
}
