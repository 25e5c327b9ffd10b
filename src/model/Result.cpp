// Naming the file a refusal is about, the same way in both languages.
#include "model/Result.h"

namespace stlprep {

Refusal OfFile(const std::string& name, const Refusal& why) {
  return {"«" + name + "»: " + why.russian, name + ": " + why.english};
}

}  // namespace stlprep
