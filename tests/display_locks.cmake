# Tests that press keys on the one X display take turns: a window of one test would take the
# keys meant for another's. Included by CTest after the discovered tests are defined.
set(lumo_display_tests
  InputRecorderEndToEnd.AWindowedRunReplaysHeadlessToTheSameJudgements
  InputRecorderEndToEnd.AWindowedRunOnTheNativeEngineReplaysHeadlessToTheSameJudgements
  NativeLibraryRealtime.ThreadedKeysPressedOnTheXServerArriveOnTheInputThread)
set_tests_properties(${lumo_display_tests} PROPERTIES RESOURCE_LOCK lumo_test_display)
