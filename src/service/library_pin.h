// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps the shared library this code is linked into loaded for the rest of the process: a
// host may unload the add-on as soon as its stop returns, while something the stop left
// behind (a name lookup libcurl no longer waits for, a call still inside a host callback)
// would come back into code that is gone.
#pragma once

// Once is enough; later calls do nothing. Inside an executable it does nothing either.
void KeepLibraryLoaded() noexcept;

// Whether KeepLibraryLoaded has been called in this process.
bool LibraryKeptLoaded() noexcept;
