// What the tool's allocator does with the memory a run frees: keeps it for
// the next tables instead of handing it back to the system at once.
#pragma once

namespace stlprep {

// For a run whose tables follow one another, each freed before the next is
// made: the shell analysis's before the build's, say. By default a block of
// more than 128 KB is mapped fresh and unmapped when freed, so every page of
// the next table costs a page fault, a few microseconds each on a virtual
// machine, where memory handed back goes back to the host too. Once this is
// called, blocks below 64 MB come from the allocator's own heap and freed
// room stays there, to be handed out again without a fault. Called first
// thing, before any table is made; an allocator that declines runs as before.
void KeepFreedMemory();

}  // namespace stlprep
