// What the redaction of a text dense with control characters costs in memory beyond the text: a
// mebibyte of a letter and a control character in turn, as a site's answer may be, redacted as an
// excerpt to show or as the configuration's save tests it. Figures are bytes.
//
//   bench-redaction excerpt|save   prints the peak memory before the work, and after it
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "redaction/held_secrets.hpp"
#include "redaction/redact.hpp"

namespace {

using namespace brisal_connector_core;

/// The peak of the memory that the process has held, from the system's own count.
std::size_t peak_bytes() {
  std::ifstream status("/proc/self/status");
  constexpr std::size_t bytes_per_kib = 1024;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6)) * bytes_per_kib;
  }
  throw std::runtime_error("no peak memory in /proc/self/status");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view work = argc == 2 ? argv[1] : "";
  if (work != "excerpt" && work != "save") {
    throw std::invalid_argument("usage: bench-redaction excerpt|save");
  }
  constexpr std::size_t text_bytes = std::size_t{1} << 20;
  std::string text;
  while (text.size() < text_bytes) text += "a\x01";
  const HeldSecret held("bac_ct_Ri31p5rWQ1UnwdMVLpMz5qMeyTUv");
  const std::size_t before = peak_bytes();
  const bool done = work == "excerpt" ? !redacted_excerpt(text, 200).empty()
                                      : !looks_like_secret_once_quoted(text);
  std::cout << before << ' ' << peak_bytes() << ' ' << done << '\n';
}
