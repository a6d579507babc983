// What a batch export will do: one job per song found in the inputs (songs
// named directly, *.ym files in folders and below), each with its output in
// the output folder, and the inputs that cannot become a job.
#pragma once

#include <string>
#include <vector>

#include "export_choices.h"
#include "song_export/export_job.h"

struct BatchPlan {
    std::vector<ExportJob> jobs;
    std::vector<ExportResult> refused;  // folders without songs, outputs taken twice
};

// The template job carries the settings and the format; the output names
// take the format's extension.
BatchPlan planBatch(const ExportChoices& choices, const ExportJob& model);
// Makes the output folder and those the jobs need below it. False (with
// the result to report) if the output folder itself cannot be made; a job
// whose folder below it cannot be made moves to the refused, with why.
bool makeOutputFolders(const std::string& folder, BatchPlan& plan, ExportResult& failure);
