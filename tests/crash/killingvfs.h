#pragma once

// Makes every SQLite connection of this process count its file changes (writes, truncations,
// syncs and deletions) and kill the process with SIGKILL just before the change numbered
// `killAt` (0: never). Must run before the first connection is opened.
void installKillingVfs(long killAt);

// The changes counted so far.
long fileChangesSoFar();
