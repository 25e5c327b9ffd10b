// The headless run: load, fit and transform as the window's buttons do, cut
// every layer, and write the layer images, the views and the summary.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iosfwd>

namespace stlprep {

struct SliceOptions;

struct SliceStreams {
  std::ostream& out;         // the summary, when no output folder is given
  std::ostream& err;         // messages
  std::FILE* progress;       // the progress bar; null for none
  int input = STDIN_FILENO;  // the model when its path is "-"
};

// Runs the whole pipeline for accepted options and returns the exit status.
// `stopSignal` is asked after every layer and between steps; a non-zero
// answer ends the run with 128 + that signal, leaving the output folder as
// it was: its files appear only when the run has written them all.
int RunSlice(const SliceOptions& options, const SliceStreams& streams,
             const std::function<int()>& stopSignal);

}  // namespace stlprep
