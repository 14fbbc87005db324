// The one error type of both programs: empty, one pointer wide, when nothing
// failed; else it owns the facts of one kind of failure, built only then.
// Every call that can fail returns one, and the caller must look at it.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "failure/facts.h"

// Every kind of failure, one alternative each; the table of endings has a
// row for each, in this order.
using FailureFacts =
    std::variant<ConfigNotFound, ConfigWrongSize, ConfigTooOld, OpenFailed, TransferFailed,
                 NotAUserFile, BrokenLink, RunTimeFailed, RecordsTooSmall, TreeLoop, OutputFailed,
                 UsageRefused, BadColumnArgument, CutOutputFailed, CutInputFailed, StreamsUntaken>;

// The number of a kind: its alternative of FailureFacts.
template <typename Facts, typename... Kinds>
constexpr std::size_t IndexOfKind(const std::variant<Kinds...>*) {
  constexpr bool same[] = {std::is_same_v<Facts, Kinds>...};
  for (std::size_t i = 0; i < sizeof...(Kinds); ++i) {
    if (same[i]) return i;
  }
  return sizeof...(Kinds);
}
template <typename Facts>
inline constexpr std::size_t kKindOf =
    IndexOfKind<Facts>(static_cast<const FailureFacts*>(nullptr));

class [[nodiscard]] Error {
 public:
  // Success.
  Error() noexcept = default;

  // A failure of the kind its facts are.
  template <typename Facts>
  static Error Of(Facts facts) {
    return Error(std::make_unique<FailureFacts>(std::move(facts)));
  }

  bool ok() const noexcept { return facts_ == nullptr; }
  // True when something failed, so that `if (Error e = f()) return e;` passes
  // a failure on.
  explicit operator bool() const noexcept { return facts_ != nullptr; }

  // The facts of a failure of that kind, to read or to add to on the way
  // up; nullptr for success or another kind.
  template <typename Facts>
  Facts* As() noexcept {
    return facts_ ? std::get_if<Facts>(facts_.get()) : nullptr;
  }
  template <typename Facts>
  const Facts* As() const noexcept {
    return facts_ ? std::get_if<Facts>(facts_.get()) : nullptr;
  }

  // The facts of a failure; only when !ok().
  const FailureFacts& Facts() const noexcept { return *facts_; }

 private:
  explicit Error(std::unique_ptr<FailureFacts> facts) noexcept : facts_(std::move(facts)) {}
  std::unique_ptr<FailureFacts> facts_;
};
static_assert(sizeof(Error) == sizeof(void*), "success costs one machine word");
