// Loads libcurl by its stable soname and resolves the functions the sender uses.
#include "apps/runtime/email/curl_library.h"

#include <dlfcn.h>

namespace formsmith::curllib {

namespace {

template <typename F>
bool resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

const Api* load() {
    static Api api{};
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    const bool complete = resolve(library, "curl_global_init", api.global_init) &&
                          resolve(library, "curl_easy_init", api.easy_init) &&
                          resolve(library, "curl_easy_setopt", api.easy_setopt) &&
                          resolve(library, "curl_easy_getinfo", api.easy_getinfo) &&
                          resolve(library, "curl_easy_cleanup", api.easy_cleanup) &&
                          resolve(library, "curl_easy_strerror", api.easy_strerror) &&
                          resolve(library, "curl_multi_init", api.multi_init) &&
                          resolve(library, "curl_multi_setopt", api.multi_setopt) &&
                          resolve(library, "curl_multi_add_handle", api.multi_add_handle) &&
                          resolve(library, "curl_multi_remove_handle", api.multi_remove_handle) &&
                          resolve(library, "curl_multi_socket_action", api.multi_socket_action) &&
                          resolve(library, "curl_multi_info_read", api.multi_info_read) &&
                          resolve(library, "curl_multi_cleanup", api.multi_cleanup) &&
                          resolve(library, "curl_slist_append", api.slist_append) &&
                          resolve(library, "curl_slist_free_all", api.slist_free_all);
    if (!complete || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        ::dlclose(library);
        return nullptr;
    }
    return &api;  // the library stays loaded for the life of the program
}

}  // namespace

const Api* api() {
    static const Api* loaded = load();
    return loaded;
}

}  // namespace formsmith::curllib
