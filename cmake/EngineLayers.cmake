# The engine's libraries, by folder (engine/CMakeLists.txt builds them,
# cmake/CheckLayering.cmake keeps them apart):
# - vorn_engine_core, these folders of engine/ but the exceptions: what needs
#   no toolkit, compiled without GTK's include folders;
# - vorn_engine, every other folder of engine/: the GTK layer on top.
set(VORN_ENGINE_CORE_FOLDERS async diagnostics json net platform state)
set(VORN_ENGINE_CORE_EXCEPTIONS platform/gtk)
# Of the core's folders, these (the HTTP client, on libsoup) are built as a
# library of their own, vorn_engine_net, that only the app library links:
# the program starts without libsoup. The layering rules are the core's.
set(VORN_ENGINE_NET_FOLDERS net)
