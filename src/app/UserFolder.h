#pragma once
// The user's folder of a copy whose user files live apart from its data (an installed copy):
// made on the first start, with a key map bound to the installed kit so the kit plays at once.

// The default key map that the data folder holds for that first start.
inline constexpr char DefaultKeysFileName[] = "Keys.default.txt";

// Makes the user's folder when it is missing and, when it has no Keys.txt yet, writes the data
// folder's default key map there. Does nothing for a program folder that keeps the user's
// files itself. Raises Exception naming the folder that cannot be made or written, or the file
// that cannot be read or written; the key map then plays the default in memory (LoadKeyMap).
void PrepareUserFolder();
