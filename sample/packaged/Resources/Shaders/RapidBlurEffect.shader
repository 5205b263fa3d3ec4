{"name": "KrelGame/Efx/RapidBlurEffect", "queue": 3000, "passes": ["RapidBlurDown", "RapidBlurHorizontal", "RapidBlurVertical"]}
