// The toolkit as the dialog of every posting: the disk messages a posting
// shows when its disk fails, each with what became of the files on the
// line below, and the disk messages of a file function's call that failed.
#pragma once

namespace vma {

// What the disk messages say of a posting, on the line below the message.
inline constexpr const char* kNothingSaved = "\nNot Saved - Every File Left As It Was";
inline constexpr const char* kNoMeansNothingSaved = "\nN: Not Saved - Every File Left As It Was";
inline constexpr const char* kNoMeansFinishedLater = "\nN: Saved - the Log Finishes It Later";

// Makes these messages the dialog of every posting (done by ResetToolkitState).
void UsePostingMessages();

}  // namespace vma
