// Loads libzip with the system's loader and looks up each function by name.
// STLPREP_LIBZIP_FILE, set by the build, is the library it was made against.
#include "output/LibZip.h"

#include <dlfcn.h>

namespace stlprep {
namespace {

// Whether `library` has the function `name`, which is then put in `function`.
template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

bool FindAll(void* library, LibZip& lib) {
  return Find(library, "zip_close", lib.zip_close) && Find(library, "zip_discard", lib.zip_discard) &&
         Find(library, "zip_error_fini", lib.zip_error_fini) &&
         Find(library, "zip_error_init", lib.zip_error_init) &&
         Find(library, "zip_error_set", lib.zip_error_set) &&
         Find(library, "zip_error_strerror", lib.zip_error_strerror) &&
         Find(library, "zip_error_to_data", lib.zip_error_to_data) &&
         Find(library, "zip_file_add", lib.zip_file_add) &&
         Find(library, "zip_open_from_source", lib.zip_open_from_source) &&
         Find(library, "zip_set_file_compression", lib.zip_set_file_compression) &&
         Find(library, "zip_source_buffer", lib.zip_source_buffer) &&
         Find(library, "zip_source_free", lib.zip_source_free) &&
         Find(library, "zip_source_function_create", lib.zip_source_function_create) &&
         Find(library, "zip_strerror", lib.zip_strerror);
}

// The loader's own words (which file, which function) go on the English
// detail line only: they are not Russian.
Refusal NotLoaded(const std::string& library) {
  const char* why = dlerror();
  return {"не удалось записать архив: не загружается библиотека архивов «" + library + "»",
          "cannot write the archive: the archive library " + library + " cannot be loaded" +
              (why != nullptr ? "\n" + std::string(why) : std::string())};
}

}  // namespace

Result<LibZip> LoadLibZip(const std::string& library) {
  void* loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (loaded == nullptr) return NotLoaded(library);
  LibZip lib{};
  if (!FindAll(loaded, lib)) {
    Refusal why = NotLoaded(library);
    dlclose(loaded);
    return why;
  }
  return lib;
}

const Result<LibZip>& LibZipOnFirstUse() {
  static const Result<LibZip> lib = LoadLibZip(STLPREP_LIBZIP_FILE);
  return lib;
}

}  // namespace stlprep
