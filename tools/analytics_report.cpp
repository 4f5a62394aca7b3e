// The analytics report for the people who tune the game.
//
//   analytics_report [--svg OUT.svg] FILE_OR_FOLDER...
//
// Reads the analytics.jsonl files the game writes (a folder: every analytics*.jsonl in it, the
// rotated one too; one file set per player) and prints the day funnel, the coins earned and
// spent, the ads asked, filled and shown, and what could not be read. --svg draws the same as a
// chart. Exit 1 when nothing could be read, 2 on a usage error, 3 when the chart cannot be written.
#include <iostream>
#include <string>
#include <vector>

#include "analytics_report_lib.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return cc::report::RunCommand(args, std::cout, std::cerr);
}
