#pragma once

// Starts a per-user copy of the editor's updater, which fetches the PDF/A add-on. Does not wait for it.
// Does nothing when the editor is not installed.
void RequestPdfaAddon();
