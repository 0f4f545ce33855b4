// The resource services of the host entry, on the pseudo resource files (the
// structure file and the files opened through the pseudo resource manager).
//
// The resource services (310 to 324, 326, 392, 417) make the file whose
// reference is in `number` current for the call and make the previous
// current file current again afterwards; result is the manager's error
// (ResErrorCode: 0, -1 bad file, -3 not a resource handle, -4 no such file,
// -5 no such resource).  A reference that names no open file answers -4 and
// touches no file at all, the current one included.  The type is the
// four-character code in paramA, the id the low 16 bits of paramB, a name
// the length-prefixed `text`, a handle the TbxHandle id at `pointer`.
//
//   310 add the handle (written at once); flagA: a new unique id, answered
//       in paramB; a non-empty text names it
//   311 remove the handle's resource, else (type, id), the id first looked up
//       by the name when paramB is 0 (answered in paramB)
//   312 pointer = the resource, searched down the chain; flagA = 0
//   313 pointer = the paramB-th resource of the type in the current file
//   314 make the handle's resource purgeable, else (type, id)'s, stored in
//       pointer without its data being read
//   315 release, 316 write, 322 lock (flagA) or unlock the handle's resource
//   317 paramC = the type's resources   320 paramC = the types
//   318 information: the handle's id (shortOut, paramB) and type (paramA),
//       else (type, id) or, with paramB 0 and a name, the named one (its id
//       in paramB); text = its name (not for a look-up by name), paramC =
//       its size (0 when there is none)
//   319 name the handle's resource (its id answered in paramB), else (type, id)
//   321 paramA = the paramC-th type
//   323 the loading flag = flagA; flagA = the previous one
//   324 pointer = a new handle of the type's 16-bit ids
//   326 pointer = a new handle of the current file's 32-bit types
//   392 paramB = a unique id for the type
//   417 paramA = the size of the handle's resource, else of (longOut type,
//       shortOut id)
//
// The files: 343 closes the file `number` (updated first), 348 updates it,
// 384 makes it current (number = the previously current file; an unknown one
// answers -4 and changes nothing), 347 number and subNumber = the open
// database's structure file and its companion resource file (-1 for none).
// 334 with flagA 1 opens the program's own resource file (nested opens only
// count; paramA = its reference, 0 when it cannot be opened), with flagA 0
// ends one open made through 334 (-1 when there is none to end: the host's
// own opens are not the caller's to end).
#pragma once
