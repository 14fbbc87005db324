// Which users a listing writes: those --where holds for, at most --limit of
// them, or, with --count, how many; a sink round the format's sink.
#pragma once

#include <cstdint>
#include <memory>

#include "lister/options.h"
#include "output/output.h"
#include "render/sink.h"

// The format's sink as the options select its users; the format's sink
// itself where they select every user.
[[nodiscard]] std::unique_ptr<RecordSink> SelectingSink(std::unique_ptr<RecordSink> format,
                                                        const ListOptions& options, Output& output);
