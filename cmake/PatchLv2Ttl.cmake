# Completes the LV2 description JUCE generates: declares the plug-in a reverb and
# drops the maintainer's empty e-mail address (hosts show it as a file link).
# Usage: cmake -DTTL=path/to/dsp.ttl -P PatchLv2Ttl.cmake
file(READ "${TTL}" text)
string(REPLACE "\ta lv2:Plugin ;\n" "\ta lv2:Plugin , lv2:ReverbPlugin ;\n" text "${text}")
string(REPLACE "\t\tfoaf:mbox <> ;\n" "" text "${text}")
file(WRITE "${TTL}" "${text}")
