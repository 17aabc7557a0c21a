#include "guardian/RunningCopy.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "SharedNames.h"
#include "guardian/FoldedNames.h"

namespace guardian {

namespace {

constexpr std::wstring_view kProgramImages[] = {L"" STUDYFENCE_PRODUCT_EXE_FILE,
                                                L"" STUDYFENCE_TWIN_EXE_FILE};

std::wstring_view FileNameOf(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool IsProgramImage(const std::wstring& imagePath) {
  const std::wstring_view name = FileNameOf(imagePath);
  return std::ranges::any_of(kProgramImages,
                             [&](std::wstring_view image) { return SameFoldedName(name, image); });
}

bool IsTrustedCopy(const CopyCandidate& candidate) {
  return IsProgramImage(candidate.imagePath) && candidate.elevated;
}

StartDecision DecideStart(const StartFacts& facts) {
  const bool copyAnswered = std::ranges::any_of(
      facts.candidates, [](const CopyCandidate& c) { return IsTrustedCopy(c) && c.answered; });
  return copyAnswered || facts.serviceGuardsSession ? StartDecision::EndAsSecondCopy
                                                    : StartDecision::Run;
}

std::vector<CopyCandidate> SurveyRunningCopies(winapi::CopyChannel& channel) {
  std::vector<CopyCandidate> candidates;
  for (const winapi::CopyWindow& window : channel.FindWindows()) {
    CopyCandidate candidate{window.imagePath, window.elevated};
    // Nothing is sent to a window that cannot be a copy: its answer would not count anyway.
    candidate.answered =
        IsTrustedCopy(candidate) && channel.Ask(window, winapi::CopyRequest::Query);
    candidates.push_back(candidate);
    // One answer decides: the rest are not asked, so that a hung copy after it delays nothing.
    if (candidate.answered)
      break;
  }
  return candidates;
}

bool EndRunningCopies(winapi::CopyChannel& channel, std::chrono::milliseconds timeout) {
  bool allEnded = true;
  // Every one is asked, even after one has failed: as many as can end, end.
  for (const winapi::CopyWindow& window : channel.FindWindows()) {
    if (!IsTrustedCopy({window.imagePath, window.elevated}))
      continue;
    const bool ended = channel.Ask(window, winapi::CopyRequest::EndGuarding) &&
                       channel.WaitForExit(window, timeout);
    allEnded = allEnded && ended;
  }
  return allEnded;
}

}  // namespace guardian
