// The archive library, loaded on first use: loading libzip and the crypto and
// compression libraries it brings costs every run a few milliseconds at start,
// though only the runs that write an archive use it.
#pragma once

#include <zip.h>

#include <string>

#include "model/Result.h"

namespace stlprep {

// The libzip functions the archive writer calls, each typed as libzip's own
// header declares it, so every call through them is checked as a direct one.
struct LibZip {
  decltype(&::zip_close) zip_close;
  decltype(&::zip_discard) zip_discard;
  decltype(&::zip_error_fini) zip_error_fini;
  decltype(&::zip_error_init) zip_error_init;
  decltype(&::zip_error_set) zip_error_set;
  decltype(&::zip_error_strerror) zip_error_strerror;
  decltype(&::zip_error_to_data) zip_error_to_data;
  decltype(&::zip_file_add) zip_file_add;
  decltype(&::zip_open_from_source) zip_open_from_source;
  decltype(&::zip_set_file_compression) zip_set_file_compression;
  decltype(&::zip_source_buffer) zip_source_buffer;
  decltype(&::zip_source_free) zip_source_free;
  decltype(&::zip_source_function_create) zip_source_function_create;
  decltype(&::zip_strerror) zip_strerror;
};

// The functions of `library` (a name or path as the system's loader takes
// it), which then stays loaded for the rest of the run. Refused, in words for
// a refusal of an archive file, when it cannot be loaded or lacks a function.
Result<LibZip> LoadLibZip(const std::string& library);

// The library this build was made against, loaded on the first call; every
// call, from any thread, gives that one result.
const Result<LibZip>& LibZipOnFirstUse();

}  // namespace stlprep
