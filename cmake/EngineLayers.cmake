# The engine's libraries, by folder (engine/CMakeLists.txt builds them,
# cmake/CheckLayering.cmake keeps them apart):
# - vorn_engine_core, these folders of engine/ but the exceptions: what needs
#   no toolkit, compiled without GTK's include folders;
# - vorn_engine, every other folder of engine/: the GTK layer on top.
set(VORN_ENGINE_CORE_FOLDERS async diagnostics json net platform state)
set(VORN_ENGINE_CORE_EXCEPTIONS platform/gtk)
# Of the core's folders, these (the HTTP client's transport, on libsoup) are
# built as a library of their own, vorn_engine_net, that the core opens with
# the first request (engine/net/http_transport.h): neither the program nor
# the app library loads libsoup at start. The layering rules are the core's.
set(VORN_ENGINE_NET_FOLDERS net/soup)
