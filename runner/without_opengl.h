// The window is drawn with cairo alone: nothing in the program uses OpenGL.
// Left to itself, GDK loads the system's whole GL stack when it opens the
// display, only to choose visuals suited to GL; with Mesa's software
// renderer that brings in LLVM, about a third of the time to the first
// frame and a good part of the memory. This turns GL off for this process
// before GTK reads its settings, and then puts the environment back as it
// was, so the programs we start (the Unity editor, the browser) inherit
// nothing of it. A GDK_GL that the user set is left to decide.
//
// Call it first thing in main(), while the process has only one thread.
#pragma once

void runner_prepare_gtk_without_opengl(const char* program_path);
