// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the library reports failure: a value or a message, never an exception.
//
// Every operation of library/ that can fail returns Result<T> (or Status when there is no
// value). The message is written for the user: it names the file or the limit that was hit,
// so a window or the CLI can show it as it stands.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace morvex {

template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose

    static Result failure(std::string message) {
        Result r;
        r.error_ = std::move(message);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const T& operator*() const { return *value_; }
    T& operator*() { return *value_; }

    // Empty when ok().
    const std::string& error() const { return error_; }

  private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

// A result without a value.
class [[nodiscard]] Status {
  public:
    static Status success() { return Status(); }
    static Status failure(std::string message) {
        Status s;
        s.failed_ = true;
        s.error_ = std::move(message);
        return s;
    }
    template <typename T>
    static Status from(const Result<T>& r) {
        return r.ok() ? success() : failure(r.error());
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

  private:
    bool failed_ = false;
    std::string error_;
};

}  // namespace morvex
