/*
 * Turns an OutputRequest into an OutputPlan by handing it to the planner registered for its
 * format, and reports refusals in the plan's unsupported text rather than throwing them. The
 * planner table is checked at compile time to have one entry per output format. The WMA planner
 * lives here, beside the text helpers the other planners share.
 */
#include "OutputPlan.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "PlanParts.h"
#include "WmaProfiles.h"

namespace sonvera {

namespace planparts {

std::string ChannelsText(int channels) {
    if (channels == 1) return "Mono";
    if (channels == 2) return "Stereo";
    // For example, 6 gives "6 channels".
    return std::to_string(channels) + " channels";
}

std::string RateText(int hz) { return std::to_string(hz) + " Hz"; }

bool Contains(const std::vector<int> &values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

void PlanWma(const OutputRequest &request, OutputPlan &plan) {
    plan.encoderName = "wmav2";
    plan.muxerName = "asf";
    const auto &profiles = WmaProfiles();
    const int count = static_cast<int>(profiles.size());
    // Profiles are numbered from 1, so with 4 profiles a request of 0 or 5 is refused and the text
    // names the range 1–4.
    if (request.wmaProfile < 1 || request.wmaProfile > count) {
        plan.description = "WMA profile " + std::to_string(request.wmaProfile);
        plan.unsupported =
            "there is no WMA profile " + std::to_string(request.wmaProfile) + " (1\u2013" + std::to_string(count) + ")";
        return;
    }
    const WmaProfile &profile = profiles[request.wmaProfile - 1];
    plan.description = profile.name;
    plan.sampleRate = profile.sampleRate;
    plan.channels = profile.channels;
    // Converts kbit/s to bit/s in long long, so 128 becomes 128000.
    plan.bitRate = profile.bitrateKbps * 1000LL;
    // 1 is the profile mode; 0 means the mode was never set, which is the same.
    if (request.wmaMode != 0 && request.wmaMode != 1)
        plan.unsupported = "WMA mode " + std::to_string(request.wmaMode) + " is not known";
}

}  // namespace planparts

std::string OutputPlan::FormatText() const {
    std::string text = description;
    if (!note.empty()) text += kFormatTextNote + note;
    if (!unsupported.empty()) text += kFormatTextRefusal + unsupported;
    return text;
}

namespace {

// Each format's planner, by the format's identifier.
using Planner = void (*)(const OutputRequest &, OutputPlan &);
constexpr std::pair<OutputFormat, Planner> kPlanners[] = {
    {OutputFormat::Mp3, planparts::PlanMp3},   {OutputFormat::Wma, planparts::PlanWma},
    {OutputFormat::Wav, planparts::PlanWav},   {OutputFormat::Ogg, planparts::PlanOgg},
    {OutputFormat::Mp2, planparts::PlanMp2},   {OutputFormat::Flac, planparts::PlanFlac},
    {OutputFormat::Opus, planparts::PlanOpus}, {OutputFormat::M4a, planparts::PlanM4a},
    {OutputFormat::Aiff, planparts::PlanAiff}, {OutputFormat::WavPack, planparts::PlanWavPack},
};
static_assert(std::size(kPlanners) == kOutputFormats.size(), "every output format has a planner");

}  // namespace

OutputPlan PlanOutput(const OutputRequest &request) {
    OutputPlan plan;
    // An unset format yields a refused plan with both texts set, so callers need no separate
    // check.
    if (!request.format) {
        plan.description = "no output format set";
        plan.unsupported = "no output parameters were set";
        return plan;
    }
    // Every entry whose format matches runs; with no match the plan keeps its defaults and an
    // empty unsupported text.
    for (const auto &[format, planner] : kPlanners)
        if (format == *request.format) planner(request, plan);
    return plan;
}

}  // namespace sonvera
