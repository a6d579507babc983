// Exports run by a pool of workers, one song each, each on an emulator of
// its own, with one progress bar for them all and each failure reported as
// it happens without stopping the others.
#pragma once

#include <vector>

#include "export_choices.h"
#include "song_export/export_job.h"

// The songs and folders of the choices converted into their output folder.
// 0 when every song was written, kExitBatchFailures when some were not.
int runBatchExport(const ExportOptions& options, const ExportChoices& choices);
// One song to one encoded file; the exit status is the song's own.
int runEncodedExport(const ExportOptions& options, const ExportChoices& choices);

// Runs the jobs on `workers` threads; the results are in the jobs' order.
std::vector<ExportResult> runExportJobs(const std::vector<ExportJob>& jobs, int workers);
