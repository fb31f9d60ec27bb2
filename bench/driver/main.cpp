// pelmo-bench: runs the real pelmo-messenger over loopback, with a TOC server
// and an IRC client of its own, beside the floor (loopback-floor) and, when
// installed, ngIRCd as anchors, and prints one table: figure, anchor, ratio,
// target, met.
//
// Usage: pelmo-bench [--bin DIR] [--quick] [--only relay|burst|buddies|syscalls|memory|peaks|idle]...
//   --bin    where pelmo-messenger, pelmotoc.so and loopback-floor are (default: beside this program)
//   --quick  fewer samples and repeats, for a first look

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits.h>
#include <map>
#include <sstream>
#include <stdexcept>

#include "measurements.h"

namespace {

std::string OwnDirectory() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string text(path, length > 0 ? static_cast<std::size_t>(length) : 0);
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? "." : text.substr(0, slash);
}

std::string Cell(const std::string& text) { return text.empty() ? "-" : text; }

void PrintTable(const std::vector<bench::TRow>& rows) {
  std::cout << "| figure | measured | anchor | ratio | target | met |\n|---|---|---|---|---|---|\n";
  for (const bench::TRow& row : rows) {
    std::cout << "| " << row.What << " | " << Cell(row.Measured) << " | " << Cell(row.Anchor) << " | "
              << Cell(row.Ratio) << " | " << Cell(row.Target) << " | " << Cell(row.Met) << " |\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::TSettings settings;
  settings.BinDir = OwnDirectory();
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--bin" && i + 1 < argc) {
      settings.BinDir = argv[++i];
    } else if (option == "--quick") {
      settings.Quick = true;
    } else if (option == "--only" && i + 1 < argc) {
      only.push_back(argv[++i]);
    } else {
      std::cerr << "usage: pelmo-bench [--bin DIR] [--quick] [--only relay|burst|buddies|syscalls|memory|peaks|idle]...\n";
      return 2;
    }
  }
  settings.WorkDir = bench::MakeTempDirectory();
  bench::PinDriver();

  const std::vector<std::pair<std::string, std::function<std::vector<bench::TRow>(const bench::TSettings&)>>>
      groups{{"relay", bench::RelayRows},       {"burst", bench::BurstRows},   {"buddies", bench::BuddyRows},
             {"syscalls", bench::SyscallRows}, {"memory", bench::MemoryRows}, {"peaks", bench::PeakRows},
             {"idle", bench::IdleRows}};
  std::vector<bench::TRow> rows;
  int failures = 0;
  for (const auto& [name, measure] : groups) {
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    std::cerr << "measuring: " << name << std::endl;
    try {
      const std::vector<bench::TRow> found = measure(settings);
      rows.insert(rows.end(), found.begin(), found.end());
    } catch (const bench::EWireError& error) {
      ++failures;
      rows.push_back(bench::TRow{name, "failed: " + error.Text, "-", "-", "-", "-"});
      std::cerr << name << " failed: " << error.Text << std::endl;
    } catch (const std::exception& error) {
      ++failures;
      rows.push_back(bench::TRow{name, std::string("failed: ") + error.what(), "-", "-", "-", "-"});
      std::cerr << name << " failed: " << error.what() << std::endl;
    }
  }
  PrintTable(rows);
  // The logs and settings files are kept only when a measurement failed.
  if (failures == 0) {
    std::filesystem::remove_all(settings.WorkDir);
    return 0;
  }
  std::cerr << "logs and settings files: " << settings.WorkDir << std::endl;
  return 1;
}
