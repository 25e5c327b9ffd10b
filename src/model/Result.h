// What everything that can refuse returns: the value it made, or a Refusal
// saying why not in the window's Russian and in the tool's English.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace stlprep {

// Why something was refused, said once in each language the programs speak.
// The window shows `russian`, the tool prints `english`; a message is never
// put together from pieces of both. Each text says what is wrong in the
// user's words on its first line, without a full stop; a second line, after
// "\n", may give the details (byte offsets, line numbers) for the curious.
// A refusal about a file starts in lower case, for OfFile to put the name
// before it.
struct Refusal {
  std::string russian;
  std::string english;
};

// The same refusal with `name` (a file's or folder's path, as the user gave
// it) before it: "«name»: ..." in Russian, "name: ..." in English. Every
// refusal of a file goes through here, so every one names its file.
Refusal OfFile(const std::string& name, const Refusal& why);

// What a result holds when success has nothing more to tell.
struct Done {};

// The value of a step that went through, or the Refusal of one that did not.
template <typename T = Done>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Refusal refusal) : state_(std::move(refusal)) {}

  bool Ok() const { return state_.index() == 0; }

  // Only when Ok().
  const T& Value() const {
    assert(Ok());
    return std::get<0>(state_);
  }
  T& Value() {
    assert(Ok());
    return std::get<0>(state_);
  }

  // Only when not Ok().
  const Refusal& Why() const {
    assert(!Ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, Refusal> state_;
};

}  // namespace stlprep
