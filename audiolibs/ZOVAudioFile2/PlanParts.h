/*
 * Declares the per-format planners that PlanOutput picks from its table, each filling an
 * OutputPlan from an OutputRequest, and the small text and lookup helpers they share.
 */
#pragma once

#include <string>
#include <vector>

#include "OutputPlan.h"

// The per-format halves of PlanOutput.
namespace sonvera::planparts {

std::string ChannelsText(int channels);
std::string RateText(int hz);
// True when value occurs in values, found by linear search.
bool Contains(const std::vector<int> &values, int value);

void PlanMp3(const OutputRequest &request, OutputPlan &plan);
void PlanMp2(const OutputRequest &request, OutputPlan &plan);
void PlanWav(const OutputRequest &request, OutputPlan &plan);
void PlanOgg(const OutputRequest &request, OutputPlan &plan);
void PlanWma(const OutputRequest &request, OutputPlan &plan);
void PlanFlac(const OutputRequest &request, OutputPlan &plan);
void PlanOpus(const OutputRequest &request, OutputPlan &plan);
void PlanM4a(const OutputRequest &request, OutputPlan &plan);
void PlanAiff(const OutputRequest &request, OutputPlan &plan);
void PlanWavPack(const OutputRequest &request, OutputPlan &plan);

}  // namespace sonvera::planparts
