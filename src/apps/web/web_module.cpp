// The WebAssembly module's C interface, called by the page's JavaScript host.
// Texts go in as UTF-8 pointers and come out as malloc'd UTF-8 the host
// frees with formsmith_free.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "apps/web/pending_seal.h"
#include "apps/web/web_host.h"

namespace {

formsmith::web::WebForm& form() {
    static formsmith::web::WebForm instance;
    return instance;
}

char* copyOut(const std::string& text) {
    auto* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

}  // namespace

extern "C" {

// Reads the project text (`size` bytes) and returns the form description.
EMSCRIPTEN_KEEPALIVE char* formsmith_load(const char* text, int size) {
    return copyOut(form().load(std::string_view(text, static_cast<std::size_t>(size))));
}

EMSCRIPTEN_KEEPALIVE int formsmith_run_start() { return form().runStart() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int formsmith_run_page_event() { return form().runPageEvent() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int formsmith_run_exit_event() { return form().runExitEvent() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int formsmith_run_control_event(int position) {
    return form().runControlEvent(position) ? 1 : 0;
}

// The low byte of the millisecond tick, mixed into the entropy pool on every
// key press, as the runtime does.
EMSCRIPTEN_KEEPALIVE void formsmith_stir(int tickLowByte) { form().stir(static_cast<std::uint8_t>(tickLowByte)); }

// Builds the tables for the scripts' classic keys; the number prepared.
EMSCRIPTEN_KEEPALIVE int formsmith_prepare_keys() { return form().prepareKeys(); }

// The modern blocks' records still to be sealed (see pending_seal.h).
EMSCRIPTEN_KEEPALIVE char* formsmith_pending_seals() { return copyOut(formsmith::web::pendingSeals()); }

EMSCRIPTEN_KEEPALIVE void formsmith_free(void* pointer) { std::free(pointer); }

}  // extern "C"
