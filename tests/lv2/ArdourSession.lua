-- Run by ardour7-lua: a session on the dummy backend with one stereo track holding the
-- plug-in, processing for a few seconds. The caller reads what Ardour printed.
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local session = create_session(SESSION_DIR, "lv2", 48000)
assert(session, "no session")
local tracks = session:new_audio_track(2, 2, nil, 1, "t", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
local plugin = ARDOUR.LuaAPI.new_plugin(session, "urn:quarnix:felinade", ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "the plug-in was not found")
tracks:front():add_processor_by_index(plugin, 0, nil, true)
print("plug-in added")
ARDOUR.LuaAPI.usleep(2000000)
close_session()
print("session closed")
quit()
