// ChackDic: reports names declared twice or inconsistently in the two dictionaries.
#pragma once

class JC_DIC;

// sic: "Chack". 0 when all three checks ran; -1 when one stopped at an empty record.
int ChackDic(const char* szFile, JC_DIC& KataDic, JC_DIC& HensuDic);
