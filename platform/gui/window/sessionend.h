#pragma once
// The desktop ending a program (SIGTERM, SIGHUP, SIGINT) is the platform's
// session end: the application's main form is asked to close as if the user
// closed it, so that it keeps what it saves on closing. Without a main form
// the application ends. Each main installs it once the application object exists.

void HandleSessionEnd();
