// The libraries under the SDL backend talk on stderr on their own (SDL's
// log, ALSA's error handler): a run with no sound card would open with a
// screenful of lines before our one warning. Their messages go through our
// log instead, shown with --trace.
#pragma once

// Called before SDL's video or audio starts; once is enough, more is harmless.
void RouteLibraryMessages();
