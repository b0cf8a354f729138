#pragma once

class DirectionTable;
class StaircaseTemplateBank;

// The process-wide tables that the Veltrane core's anti-aliasing and artificial detail read.
// They are built before each run on the run's thread and freed after it; only one run may use
// them at a time.

// Builds the direction table (from the calling thread's random sequence) and the template bank;
// false when memory runs out, in which case neither exists.
bool CreateCoreTables();
void FreeCoreTables();

// The tables built by CreateCoreTables, or nullptr while they do not exist.
const DirectionTable* CoreDirectionTable();
const StaircaseTemplateBank* CoreTemplateBank();
