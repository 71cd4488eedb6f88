// The outcome of a plot device or plot file operation: a code and, on failure, what went wrong.
#pragma once

#include <string>
#include <utility>

namespace gcad_plot {

enum class Plot_Error {
  None = 0,
  Bad_Argument,   // a size, count or value the device cannot use
  Out_Of_Order,   // a call outside begin/end page, or after finish
  Unsupported,    // the format cannot hold what was asked (a second page of an EPS, ...)
  Render_Failed,  // the renderer reported an error
  Open_Failed,    // the output or temporary file could not be created
  Write_Failed,   // bytes did not reach the disk
  Rename_Failed,  // the finished temporary file could not take the output's name
  Bad_File,       // a file read back is damaged or not of the expected kind
};

// Returned by every operation that can fail; ignoring one is a compile error.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Plot_Error code, std::wstring message) : code_(code), message_(std::move(message)) {}
  static Status Ok() { return {}; }

  bool ok() const { return code_ == Plot_Error::None; }
  Plot_Error code() const { return code_; }
  const std::wstring& message() const { return message_; }

 private:
  Plot_Error code_ = Plot_Error::None;
  std::wstring message_;
};

}  // namespace gcad_plot
