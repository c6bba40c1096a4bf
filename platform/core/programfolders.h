#pragma once
// Where the programs live and where they keep per-user run-time and temporary
// files. Every folder returned ends in '/'.

#include <string>

// The folder of the running program, from /proc/self/exe; LUMORA_PROGRAM_DIR
// overrides it so that tests can give the programs a private folder.
std::string ProgramFolder();

// The user's private folder for locks and sockets: $XDG_RUNTIME_DIR/lumora,
// else /tmp/lumora-<uid>. Created with mode 0700 when missing; a folder that
// is a link or belongs to someone else raises EOSError, one of ours with a lax
// mode is made private again.
std::string RuntimeFolder();

// A name (of a mutex, a window class...) as one file name in the runtime
// folder: bytes other than letters, digits, '-' and '_' become %XX.
std::string RuntimeFileName(const std::string& Name);

// $TMPDIR when it names a folder, else /tmp.
std::string UserTempFolder();

// The user's own folder in it for temporary files others must not see or
// replace: lumora-<uid>, created with mode 0700 and checked as the runtime
// folder is.
std::string PrivateTempFolder();
