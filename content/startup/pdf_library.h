#pragma once

// Starts the codecs, the graphics engine, the fonts and the PDF modules; a second call does nothing. Neither function
// may run beside any other use of the library, and every document must be closed before the shutdown. False when memory
// is short, with nothing started.
bool InitPdfLibrary();
bool ShutdownPdfLibrary();
