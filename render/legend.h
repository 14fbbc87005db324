// The column legend: 34 lines of code page 437 box drawing that name every
// column of the fixed-column report line, above a ruler of the columns.
#pragma once

#include "output/output.h"

inline constexpr int kLegendLines = 34;
inline constexpr int kLegendWidth = 341;  // characters before CR LF

// Code page 437 bytes of the drawing.
inline constexpr char kRuleHorizontal = '\xC4';   // ─
inline constexpr char kRuleCorner = '\xBF';       // ┐
inline constexpr char kRuleVertical = '\xB3';     // │
inline constexpr char kRuleBranchStart = '\xC3';  // ├
inline constexpr char kRuleBranchArm = '\xC2';    // ┬
inline constexpr char kRulerColumn = '\xCD';      // ═
inline constexpr char kRulerPointer = '\xCF';     // ╧

// Fills the 34 lines, without line ends. Positions count from 1 in the
// legend's own terms; lines[k][p - 1] is position p of line k + 1.
void BuildLegend(char (&lines)[kLegendLines][kLegendWidth]);

// Writes the legend count times, each line with its CR LF.
HostError WriteLegends(Output& output, int count);
