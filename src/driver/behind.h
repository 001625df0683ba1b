// BEHIND: new files made on a thread of their own while the run goes on with its next file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace behind {

struct JOB {
    std::string sName;   // the file as the run names it
    std::string sTarget; // the new file to make (dos::NewTarget), with dos::MakeNewText
    std::string sText;   // its text, LF for each line end; emptied once it is made
    size_t iMark = 0;    // the caller's: where its messages would have stood
    bool bMade = false;
    int iErrno = 0; // why not, when not made
};

// Queues Job; made at once where no thread can be had.
void Queue(JOB Job);
// Takes the jobs done from the oldest on, in the order queued, up to the first not done: after
// waiting for every job queued when bAll, or else for every job up to the newest that Which says
// yes of.
std::vector<JOB> Take(bool bAll, const std::function<bool(const JOB&)>& Which = nullptr);

} // namespace behind
