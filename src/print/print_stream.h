// The print stream: every printout leaves the program here, character by
// character to a printer port or into a text file on disk, with the pause
// and abort keys, printer and disk retries, the archive copy, the rules and
// headings that reports put on paper, the drive check and the start-up
// check of the archive directory.
//
// A print job: clear the abort flag (g_print.abortFlag = 0), set the archive
// copy switch as needed, StartFiling (or OpenDiskFile for an archive copy),
// print, stop when the abort flag is set, EndPrintout or FormFeed, then
// CloseDiskFile. CloseDiskFile also ends the job at the printer port
// (EndPrintJob), so a spooler port hands the whole job on once; a form feed
// is only a page break. ReprintTextFile ends its own job. A job whose end
// fails (the spooler did not take it, and the user gave up) is abandoned as
// a printer error mid-job is: the abort flag tells the caller.
#pragma once

#include <string>

namespace vma {

// Print destinations 0-3 are LPT1-LPT4.
inline constexpr int kPrintToDisk = 4;
// The longest text one PrintText call is meant for, and the longest line
// ReprintTextFile reads.
inline constexpr int kPrintTextLength = 139;
inline constexpr size_t kDiskBufferBytes = 8192;
// Free space at or below this is "full" for the one-shot disk-full test.
inline constexpr long kDiskFullBytes = 1024;

// The destination as the state record keeps it (an unknown value is LPT1).
int PrintDestination();
bool PrintingToDisk();

void PrintText(const std::string& text);
void PrintLine(const std::string& text);
void PrintChars(int count, char character);
void PrintNewLines(int count);
void PrintSpaces(int count);
void PrintDashRule();
void PrintDoubleRule();
void PrintRuleBelow();
void PrintRuleAfterGap();
void SelectCompressedPrint();
void FormFeed();
void EndPrintout();
void PrintOwnerHeading();

// What the job that follows is ("Invoice", "1042", "Invoice 1042"), or,
// with the job under way at a port, the document that starts here (each
// letter of a run): a port that files every document on its own (a PDF
// directory) names the file after it, with today's date, and gives it the
// owner's name as its author. The name holds until the job ends; a job
// without one is a "Printout".
void NamePrintJob(const std::string& kind, const std::string& reference, const std::string& title);
// The number, account or period the job named so far is for ("2026",
// "00017"): "General Ledger" becomes "General Ledger 2026".
void NamePrintJobFor(const std::string& reference);

// Creates (replaces) archive path + g_print.diskFileName.
void OpenDiskFile();
// Sets the file name, then OpenDiskFile.
void OpenDiskFile(const std::string& fileName);
// Destination Disk only: the disk file becomes base name + ".TXT".
void StartFiling(const std::string& baseName);
// Writes what is left in the buffer, closes the file and ends the job.
void CloseDiskFile();
// Ends the job at the printer port that was printed to since the last end,
// waiting for its hand-over with the clock running and the pause key alive;
// an abandoned job is dropped instead. False when the job did not go through.
bool EndPrintJob();
// After each label or card of a run without form feeds: a port that lays
// the job out on sheets of its own goes on to a new one only at such a
// place, so that none is cut across two sheets.
void PrintPageMayEnd();
// The run ends with a job under way: it is dropped at its port, so that a
// spooler never gets a cut-off document and nothing waits for an answer.
void DropPrintJob();

// The drive check; true when it passed (the error flag tells the same).
bool CheckDrive(char driveLetter);
// CheckDrive of the drive the program runs on.
bool CheckCurrentDrive();
char CurrentDriveLetter();
// The next drive check also fails at 1,024 free bytes or less.
void RequestDiskFullTest();

void CheckArchivePath();
// Prints a kept text file of the archive path again.
void ReprintTextFile(const std::string& fileName);

}  // namespace vma
